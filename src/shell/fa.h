#pragma once

#include <QMainWindow>

class QMdiArea;

// La finestra principale: una cornice a documenti multipli.
class FA : public QMainWindow {
    Q_OBJECT
public:
    explicit FA(QWidget* parent = nullptr);
    QMdiArea* area() const { return mdi; }

private:
    QMdiArea* mdi;
};

#include "dati/copiatabella.h"

#include "base/errore.h"
#include "dati/caricamentoserver.h"
#include "dati/connessione.h"
#include "dati/copiadalserver.h"
#include "dati/inserimento.h"
#include "dati/letturatabella.h"
#include "dati/sqlitediretto.h"

#include <algorithm>
#include <future>
#include <memory>

namespace {

constexpr qint64 RighePerAvanzamento = 1000;

// I caratteri come li conta il server (un carattere fuori dal piano di base è uno solo).
qsizetype Caratteri(const QString& testo) {
    return testo.size() -
           std::count_if(testo.cbegin(), testo.cend(), [](QChar c) { return c.isHighSurrogate(); });
}

void ControllaLarghezze(const Tabella& t, const LetturaTabella& lettura) {
    const QVariantList& riga = lettura.Riga();
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const Colonna& colonna = t.colonne.at(i);
        if (colonna.larghezza <= 0 || riga.at(i).typeId() != QMetaType::QString)
            continue;
        const QString& testo = *static_cast<const QString*>(riga.at(i).constData());
        if (testo.size() <= colonna.larghezza || Caratteri(testo) <= colonna.larghezza)
            continue;
        throw ErroreVelta(
            MessaggioTestoTroppoLungo(t, lettura.DescriviRiga(), int(i), Caratteri(testo)));
    }
}

// Gli stessi limiti sui testi UTF-8 di una riga di SQLite: i byte bastano quasi sempre, i
// caratteri si contano solo se sono di più.
void ControllaLarghezzeGrezze(const Tabella& t, const LetturaTabella& lettura,
                              const std::vector<IstruzioneSqlite::ValoreGrezzo>& riga) {
    for (int i = 0; i < t.colonne.size(); ++i) {
        const int larghezza = t.colonne.at(i).larghezza;
        const IstruzioneSqlite::ValoreGrezzo& valore = riga.at(size_t(i));
        if (larghezza > 0 && valore.tipo == IstruzioneSqlite::Tipo::Testo &&
            valore.utf8.size() > larghezza && CaratteriUtf8(valore.utf8) > larghezza)
            ControllaLarghezze(t, lettura); // dice quale e quanto
    }
}

bool ConByte(const Tabella& t) {
    return std::any_of(t.colonne.cbegin(), t.colonne.cend(),
                       [](const Colonna& c) { return c.tipo == TipoColonna::Binario; });
}

// Le righe verso la destinazione. Sul server un blocco va al server mentre si legge il
// successivo: qui la destinazione non si usa per altro fino alla fine della copia.
class Scrittura {
public:
    Scrittura(Connessione& destinazione, const Tabella& t) {
        if (destinazione.dialetto().motore() == Motore::PostgreSQL && !ConByte(t))
            server = std::make_unique<CaricamentoServer>(destinazione, t.nome, t.colonne, true);
        else
            righe = std::make_unique<InserimentoRighe>(destinazione, t.nome, t.colonne);
    }
    // Al server le righe di valori semplici vanno come sono, senza QVariant.
    bool PrendeGrezze() const { return server != nullptr; }
    void AggiungiGrezza(const std::vector<IstruzioneSqlite::ValoreGrezzo>& riga) {
        server->AggiungiGrezza(riga);
    }
    void Aggiungi(const QVariantList& riga) {
        if (server)
            server->Aggiungi(riga);
        else
            righe->Aggiungi(riga);
    }
    void Completa() {
        if (server)
            server->Completa();
        else
            righe->Completa();
    }

private:
    std::unique_ptr<CaricamentoServer> server;
    std::unique_ptr<InserimentoRighe> righe;
};

// La copia per la via comune, riga per riga; restituisce l'impronta delle righe lette, che
// dal server non serve.
ImprontaTabella CopiaRighe(Connessione& origine, Connessione& destinazione, const Tabella& t,
                           const AvanzamentoCopia& avanzamento) {
    const bool dalServer = origine.dialetto().motore() == Motore::PostgreSQL;
    LetturaTabella lettura(origine, t);
    Scrittura scrittura(destinazione, t);
    CalcoloImpronta impronta(t);
    const IstruzioneSqlite* grezza = scrittura.PrendeGrezze() ? lettura.Istruzione() : nullptr;
    std::vector<IstruzioneSqlite::ValoreGrezzo> valori;
    qint64 copiate = 0;
    while (lettura.Avanti()) {
        if (grezza)
            grezza->Riga(valori);
        // Una riga di valori semplici entra nell'impronta e nella copia così com'è.
        if (grezza && impronta.AggiungiGrezza(valori)) {
            ControllaLarghezzeGrezze(t, lettura, valori);
            scrittura.AggiungiGrezza(valori);
        } else {
            ControllaLarghezze(t, lettura);
            if (!dalServer)
                impronta.Aggiungi(lettura.Riga());
            scrittura.Aggiungi(lettura.Riga());
        }
        if (++copiate % RighePerAvanzamento == 0 && avanzamento)
            avanzamento(copiate);
    }
    scrittura.Completa();
    if (avanzamento)
        avanzamento(copiate);
    return impronta.Risultato();
}

} // namespace

ImpronteCopia CopiaTabella(Connessione& origine, Connessione& destinazione, const Tabella& t,
                           const AvanzamentoCopia& avanzamento) {
    ImpronteCopia impronte;
    if (origine.dialetto().motore() == Motore::SQLite) {
        impronte.origine = CopiaRighe(origine, destinazione, t, avanzamento);
        impronte.destinazione = ImprontaDi(destinazione, t);
        return impronte;
    }
    // Dal server l'impronta delle righe lette la calcola il server stesso, nella stessa
    // fotografia: dice anche che la lettura non ha perso nulla. Mentre la calcola, il
    // programma calcola quella del file, se non l'ha già presa durante la copia.
    std::optional<ImprontaTabella> scritte;
    if (destinazione.dialetto().motore() == Motore::SQLite)
        scritte = CopiaDalServer(origine, destinazione, t, avanzamento);
    if (!scritte)
        CopiaRighe(origine, destinazione, t, avanzamento);
    std::future<ImprontaTabella> delServer = ImprontaDelServerInParallelo(origine, t);
    impronte.destinazione = scritte ? *scritte : ImprontaDi(destinazione, t);
    impronte.origine = delServer.get();
    return impronte;
}

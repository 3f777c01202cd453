#pragma once

#include <QList>
#include <QString>
#include <functional>

struct SchedaBeneficiario;
struct TabelleCodici;

// Quello che serve alle regole oltre alla scheda: le tabelle dei codici (senza, i codici si
// controllano solo nella forma) e il soggetto, di cui devono essere gli identificativi.
struct ContestoRegole {
    const TabelleCodici* tabelle = nullptr;
    QString ocod;
};

// Come si dice all'utente che una regola non passa: sul campo (rosso, messaggio "Errore",
// poi il fuoco torna al campo) o in un riquadro senza campo.
struct EsitoBeneficiario {
    bool valido = true;
    QString campo;     // il nome del campo della finestra; vuoto per un riquadro
    QString messaggio; // vuoto quando non c'è nulla da dire
    QString titolo;    // titolo del riquadro ("" = quello del programma)
};

// Una regola dei dati di un beneficiario, scritta una volta sola per i due controlli.
struct RegolaBeneficiario {
    enum Vista { Entrambi, SoloCompleto, SoloZitto };
    // Vera quando la regola non passa.
    std::function<bool(const SchedaBeneficiario&)> sbagliata;
    const char* campo; // "" per un riquadro
    const char* messaggio;
    const char* titolo = "";
    Vista vista = Entrambi;
    // Solo nel controllo completo, prima della prova: la correzione che mostra la finestra.
    std::function<void(SchedaBeneficiario&)> correzione = {};
    // Al posto di sbagliata, per le regole il cui messaggio dice il valore: il messaggio,
    // vuoto quando la regola passa.
    std::function<QString(const SchedaBeneficiario&, const ContestoRegole&)> problema = {};
};

// Le regole, nell'ordine in cui si provano.
const QList<RegolaBeneficiario>& RegoleBeneficiario();

// Il controllo completo del dettaglio, prima di salvare o di includere: si ferma alla prima
// regola che non passa. Corregge la scheda come la finestra la mostrerà: spazi iniziali
// tolti, data di nascita riscritta, stati degli indirizzi riempiti con quello di residenza,
// giorno tolto se manca il mese, tipo "Prima Comunicazione" per chi non è mai stato
// comunicato (con un messaggio, ma il controllo passa).
EsitoBeneficiario Controlla(SchedaBeneficiario& scheda, const ContestoRegole& contesto = {},
                            const QList<RegolaBeneficiario>& regole = RegoleBeneficiario());

// Il controllo silenzioso sui valori salvati, per i comandi su molte righe e l'importazione:
// le stesse regole, senza correggere nulla; dice solo se passa. La scheda deve avere il
// tipo con cui la riga entrerebbe nella comunicazione (ADACO e ADACOD).
bool ControllaZitto(const SchedaBeneficiario& scheda, const ContestoRegole& contesto = {},
                    const QList<RegolaBeneficiario>& regole = RegoleBeneficiario());
// La prima regola che non passa, senza correggere nulla; valido se passano tutte.
EsitoBeneficiario
PrimaRegolaSbagliata(const SchedaBeneficiario& scheda, const ContestoRegole& contesto = {},
                     const QList<RegolaBeneficiario>& regole = RegoleBeneficiario());

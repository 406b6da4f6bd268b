#pragma once

#include "recus/Recu.h"
#include "state/Comptabilite.h"
#include "state/Temps.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class BilanJour;

// What "&Comptabiliser" on post n gives the window: the labels' texts, and
// the failure of the day file's save, raised once they are shown.
struct ComptabilisationPoste
{
    Comptabilisation Compte;
    std::exception_ptr EchecSauvegarde;
    // The ledger failed for the first time since it last worked: what to
    // tell the operator (the session waits for it).
    QString AvertissementRegistre;
    // An "Abonné" session debited to the subscriber whose code the post kept
    // ("Abonnes/Debiter"): the code and the amount left (none when that field
    // is empty), for the receipt; and what the operator must read of it.
    std::optional<int> CodeAbonne;
    std::optional<double> SommeRestanteAbonne;
    QStringList AvertissementsAbonne;
    // The customer's receipt of the session accounted (without a number
    // while the session waits for the ledger).
    std::optional<DonneesRecu> Recu;
};

// Everything "&Comptabiliser" does on post n with `profil` checked, at
// `maintenant`, in its order:
// 1. the end billed: the one kept from an attempt the tariff file stopped,
//    else `maintenant`, kept in its turn;
// 2. the tariff file read and converted; when it fails the session stays
//    open with that end kept, the journal says so, and the error goes on;
// 3. the session priced and counted, its balance row added;
// 4. the day file saved, then the journal; a save that fails leaves the
//    session accounted, kept in the journal, its error in the result;
// 5. the session recorded in the ledger, whether the save went through or
//    not: the ledger never stops an accounting; it gives the receipt its
//    number in the same transaction, and with it the debit of the subscriber
//    whose code the post kept, then applied to the subscriber table;
// 6. the outage mark of the post cleared, unless the save failed.
// A free post: only step 6. Raises ErreurES or ErreurConversion (step 2).
ComptabilisationPoste ComptabiliserPoste(EtatJournee &etat, BilanJour &bilan, int n, Profil profil,
                                         const Instant &maintenant);

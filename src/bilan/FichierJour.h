#pragma once

#include "state/NomFichierJour.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <array>
#include <cstdint>

class ModeleGrille;
struct SessionPoste;

// The columns of a balance row, as the accounting writes them and every
// reader of the day file takes them back.
enum ColonneBilan : int { ColPoste, ColDebut, ColFin, ColMinutes, ColProfil, ColMontant, ColonnesBilan };
// The cells of the balance row of a session of post p: each text after the
// spaces that the day file has always had in front of it.
std::array<QString, ColonnesBilan> CellulesBilan(int p, const SessionPoste &session);

// Keeps an existing file also under the first free name "<base>-<n><ext>"
// ("Bil-5-3-2004.txt" -> "Bil-5-3-2004-1.txt", "-2"...), never replacing a
// file; a symbolic link is kept as a copy of the file it leads to. Returns
// the new name, or an empty text when there was no such file.
// A file that could not be rewritten in place (read-only, a directory) is
// refused with the error a direct write would give, and stays where it is.
QString MettreDeCote(const QString &nom);

// Writes day files. A run starts with an empty balance, so the first save to a
// name this writer has not written yet would replace an earlier run's day:
// that file is set aside first, and the save is refused when it cannot be.
// A folder that takes no new file gets the day file written in place.
class EcrivainJour
{
public:
    struct Totaux
    {
        std::int32_t connexion = 0;
        std::int32_t deconnexion = 0;
        double recette = 0.0;
    };

    // Rewrites `nom` atomically: row count, column count, the three totals,
    // then every cell of rows 1 onwards, row after row. Raises ErreurES.
    void Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux);

    // The day file of an interrupted run that this run resumes: its rows
    // are this run's, so it is rewritten in place, never set aside.
    void Reprendre(const QString &nom);

private:
    QSet<QString> m_misDeCote;
};

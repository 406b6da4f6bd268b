#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

class ModeleGrille;

// "Bil-5-3-2004.txt": day, month and full year without leading zeros.
QString NomFichierJour(const QDate &date);

// Keeps an existing file also under the first free name "<base>-<n><ext>"
// ("Bil-5-3-2004.txt" -> "Bil-5-3-2004-1.txt", "-2"...), never replacing a
// file; a symbolic link is kept as a copy of the file it leads to. Returns
// the new name, or an empty text when there was no such file.
// A file that could not be rewritten in place (read-only, a directory) is
// refused with the error a direct write would give, and stays where it is.
QString MettreDeCote(const QString &nom);

// Writes day files. A run starts with an empty balance, so the first save to a
// name this writer has not written yet would replace an earlier run's day:
// that file is set aside first.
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

    bool AEcrit(const QString &nom) const { return m_ecrits.contains(nom); }
    // The day file of an interrupted run that this run resumes: its rows
    // are this run's, so it is rewritten in place, never set aside.
    void Reprendre(const QString &nom);

private:
    QSet<QString> m_ecrits;
    QSet<QString> m_misDeCote;
    // The cell lines of the last save, row after row, kept for the rows the
    // grid reports intact since then: a save after an accounting encodes one
    // new row, not the whole day.
    const ModeleGrille *m_grille = nullptr;
    quint64 m_tampon = 0;
    int m_colonnes = 0;
    QByteArray m_lignes;
    QList<qsizetype> m_finsLignes; // end of each row in m_lignes
};

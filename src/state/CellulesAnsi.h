#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>

// Short texts kept as their Windows-1252 bytes, one after the other, each
// behind a byte of length: the cells of a day file cost about what the file
// does instead of an object each. A text is decoded when it is asked for.
class CellulesAnsi
{
public:
    // Appends a text of at most 255 bytes (the rest is dropped).
    void Ajouter(QByteArrayView octets);
    qsizetype Nombre() const { return m_nombre; }
    // The bytes of text i, or nothing past the end.
    QByteArrayView Octets(qsizetype i) const;
    QString Texte(qsizetype i) const;
    // Calls f with the bytes of texts debut to debut + n - 1 in order, those
    // that exist: a row found once, not cell by cell.
    template <typename F> void Parcourir(qsizetype debut, qsizetype n, F &&f) const
    {
        if (debut < 0 || debut >= m_nombre)
            return;
        const qsizetype fin = std::min(debut + n, m_nombre);
        const char *donnees = m_octets.constData();
        qsizetype pos = Position(debut);
        for (qsizetype i = debut; i < fin; ++i) {
            const auto longueur = static_cast<unsigned char>(donnees[pos]);
            f(QByteArrayView(donnees + pos + 1, longueur));
            pos += 1 + longueur;
        }
    }

private:
    qsizetype Position(qsizetype i) const;

    // Where every Pas-th text starts; the others are found from there.
    static constexpr qsizetype Pas = 16;
    QByteArray m_octets;
    QList<qsizetype> m_reperes;
    qsizetype m_nombre = 0;
};

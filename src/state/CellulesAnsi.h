#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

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

private:
    // Where every Pas-th text starts; the others are found from there.
    static constexpr qsizetype Pas = 16;
    QByteArray m_octets;
    QList<qsizetype> m_reperes;
    qsizetype m_nombre = 0;
};

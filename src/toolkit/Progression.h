#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class QProgressDialog;
class QWidget;

// Feedback while a long file is read: when the reading lasts longer than a
// short delay, a modal progress dialog with "Annuler" shows how far it has
// gone and keeps the windows drawn. A short reading shows nothing.
class ProgressionLecture
{
public:
    ProgressionLecture(QWidget *parent, const QString &texte);
    ~ProgressionLecture();
    ProgressionLecture(const ProgressionLecture &) = delete;
    ProgressionLecture &operator=(const ProgressionLecture &) = delete;

    // Where the reading is; false once the operator has cancelled.
    bool Avancer(qint64 fait, qint64 total);

    // The delay before the dialog shows, in milliseconds (tests set 0).
    static void DefinirDelai(int ms);
    static int Delai();

private:
    QWidget *m_parent;
    QString m_texte;
    QElapsedTimer m_chrono;
    qint64 m_derniereMaj = -1;
    QPointer<QProgressDialog> m_dialogue;
};

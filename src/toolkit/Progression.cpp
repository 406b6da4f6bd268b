/*
 * Avancer creates the progress dialog only once DelaiMs has passed. After that it redraws at most
 * every PeriodeMs and processes events so that the windows stay drawn and Annuler is seen. DelaiMs
 * is one static value shared by every instance.
 */
#include "Progression.h"

#include "Boites.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// Well under the second that a frozen window may last without a sign.
int DelaiMs = 400;
constexpr int Graduations = 1000;
// The dialog is drawn again at most this often.
constexpr qint64 PeriodeMs = 50;

} // namespace

ProgressionLecture::ProgressionLecture(QWidget *parent, const QString &texte)
    : m_parent(parent)
    , m_texte(texte)
{
    m_chrono.start();
}

ProgressionLecture::~ProgressionLecture()
{
    delete m_dialogue;
}

bool ProgressionLecture::Avancer(qint64 fait, qint64 total)
{
    const qint64 ecoule = m_chrono.elapsed();
    if (!m_dialogue) {
        if (ecoule < DelaiMs)
            return true;
        m_dialogue = new QProgressDialog(m_texte, QStringLiteral("Annuler"), 0, Graduations, m_parent);
        m_dialogue->setObjectName(QStringLiteral("ProgressionLecture"));
        m_dialogue->setWindowTitle(TitreApplication());
        m_dialogue->setWindowModality(Qt::ApplicationModal);
        m_dialogue->setMinimumDuration(0);
        m_dialogue->setAutoClose(false);
        m_dialogue->setAutoReset(false);
        m_dialogue->show();
    } else if (ecoule - m_derniereMaj < PeriodeMs) {
        return !m_dialogue->wasCanceled();
    }
    m_derniereMaj = ecoule;
    const qint64 borne = std::max<qint64>(total, 1);
    // Scaled to 1000 steps: 250 of 1000 gives 250, and a zero total counts as 1, so 3 of 0 gives
    // 1000.
    m_dialogue->setValue(int(std::clamp<qint64>(fait, 0, borne) * Graduations / borne));
    QCoreApplication::processEvents();
    // The QPointer becomes null if the dialog is destroyed while events run.
    return m_dialogue && !m_dialogue->wasCanceled();
}

void ProgressionLecture::DefinirDelai(int ms)
{
    DelaiMs = ms;
}

int ProgressionLecture::Delai()
{
    return DelaiMs;
}

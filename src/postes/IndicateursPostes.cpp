/*
 * Keeps the single registered set of post indicators in a function-local static and reads every
 * post's busy state from it.
 */
#include "IndicateursPostes.h"

#include <QtGlobal>

namespace {
IndicateursPostes *&Enregistres()
{
    static IndicateursPostes *indicateurs = nullptr;
    return indicateurs;
}
} // namespace

void EnregistrerIndicateurs(IndicateursPostes *indicateurs)
{
    Enregistres() = indicateurs;
}

IndicateursPostes &Indicateurs()
{
    Q_ASSERT(Enregistres());
    return *Enregistres();
}

PostesOccupes LirePostesOccupes()
{
    PostesOccupes occupes{};
    // Slot 0 is left value-initialised, since posts are numbered 1 to NbPostes.
    for (int n = 1; n <= NbPostes; ++n)
        occupes[static_cast<std::size_t>(n)] = Indicateurs().PosteOccupe(n);
    return occupes;
}

#include "ImprimerBilan.h"

void ImprimerBilan(const QString &, QWidget *) {}

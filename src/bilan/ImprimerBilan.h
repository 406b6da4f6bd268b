#pragma once

#include <QString>

class QWidget;

// Prints a day file: reads it whole, shows the print dialog, then prints the
// copies asked for, each as a document of its own (one after the other in a
// single document when printing to a file).
void ImprimerBilan(const QString &nomFichier, QWidget *parent);

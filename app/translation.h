#pragma once

class QTranslator;

// Loads ":/Kestrix.qm" into the translator when the system locale is exactly "ru_RU"
// and installs it in every case (without a catalogue every text stays English).
void installTranslation(QTranslator* translator);

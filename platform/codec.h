// The code page of every configuration file and log: "Windows-1251".
#pragma once

class QTextCodec;

QTextCodec* fileCodec();

// The built-in speech lines of the game code's sequences, generated from
// content/data/speech/speech.tsv at build time: one entry per row, in file order, with the
// duration and mouth rate already resolved.
#pragma once

struct TSpeechEntry {
    const char* Id;      // "<SEQUENCE>.<nn>"
    const char* Keyword; // SPEAK, TURNSPEAK or PERSONSPEAK
    const char* Text;
    const char* Voice;   // a file in speech\, or "NULL"
    int Ms;
    int Rate;
};

extern const TSpeechEntry SpeechTable[];
extern const int SpeechTableCount;

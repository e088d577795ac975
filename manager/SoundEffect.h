// The match's sound effects and the files that hold them. The iOS builds play Core Audio files
// where the other platforms play Ogg Vorbis; the short card sounds are the same WAV everywhere.
#pragma once

enum class SoundEffect {
    Throw,     ///< a card lands on the table
    Flip,      ///< a card turns over
    Matching,  ///< a pair is taken
    Finish,    ///< a round or a stage is over
    Worst,     ///< a round lost against the COM, or a stage failed
    Victory,   ///< a match won
    GameOver,  ///< a match lost
};

/// The file the effect plays on the platform.
const char* soundEffectFile(SoundEffect effect, bool isiOS);

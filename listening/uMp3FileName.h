#pragma once

#include <QString>

// Asks where an MP3 file goes; empty when cancelled. A name typed without an
// extension gets ".mp3".
QString AskMp3FileName();

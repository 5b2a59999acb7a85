/*
 * Turns a rate into words per minute after clamping it: rate 5 gives 175 x 1.732, about 303.
 */
#include "platform/speech/SpeechRate.h"

#include <algorithm>
#include <cmath>

int wordsPerMinute(int rate)
{
    const int r = std::clamp(rate, -10, 10);
    const int wpm = int(std::lround(175.0 * std::pow(3.0, r / 10.0)));
    return std::clamp(wpm, 80, 450);
}

#pragma once

// Voice rate -10 .. 10 (values outside are taken as the nearest end) to the
// engine's words per minute: 175 x 3^(rate / 10), kept within 80 .. 450.
int wordsPerMinute(int rate);

#pragma once

// The desktop's own switch between Chinese input and plain letters, where
// fcitx5 answers on the session D-Bus (org.fcitx.Fcitx5, /controller,
// org.fcitx.Fcitx.Controller1: Activate, Deactivate) and IBus on its own bus
// (IBusSwitch.h). The calls are sent without waiting for an answer; without
// either (another input method, no bus) it changes nothing.
void SwitchChineseInput(bool on);

#pragma once

// The desktop's own switch between Chinese input and plain letters, where
// fcitx5 answers on the session D-Bus (org.fcitx.Fcitx5, /controller,
// org.fcitx.Fcitx.Controller1: Activate, Deactivate). The call is sent
// without waiting for an answer; without fcitx5 (another input method, no
// session bus) it changes nothing.
void SwitchChineseInput(bool on);

#pragma once

class TfrmTolvarnMain;

// Sets up the module pages: each is created, set up and attached when its
// tile first opens; the question input also when a capture or the bank first
// hands it questions (CaptureBMP builds it). Also installs what the modules
// share (the note printing source, the word bank's commands). It reads
// nothing from the database, so the start-up routine runs it while the
// database is being opened, after the window exists and before the hot keys
// are registered.
void CreateModules(TfrmTolvarnMain& window);

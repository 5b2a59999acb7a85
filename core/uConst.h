#pragma once

#include <QString>

// Names and fixed values shared by the whole program.
inline constexpr char IniFileName[] = "tolvarn3_config.ini";
inline constexpr char DBFileName[] = "Tolvarn_3.db";
inline constexpr char ShortDateFormat[] = "yyyy-MM-dd";
inline constexpr char QuickDescriptionFile[] = "custom\\QuickDescription.txt";
inline constexpr const char* TmpNoteFile[4] = {"tmp\\note.tvr", "tmp\\word.tvr", "tmp\\phrase.tvr", "tmp\\sentence.tvr"};
inline constexpr int MaxCaptureItems = 15;
inline constexpr const char* SkinFiles[2] = {"MetropolisDark.skinres", "Metropolis.skinres"};
inline constexpr char WordListSQL[] = "select oText from TB_Word order by otext";
// The key the supplied database is encrypted with; the configuration may name another.
inline constexpr char DefaultDatabaseKey[] = "quelmarb5095975095905975095695095";

// Which documents of a question are printed.
enum TExportAllOptions { oQuestion = 0, oAnswer = 1, oAnnex = 2 };
using TExportOptions = int; // flags 1 << TExportAllOptions
inline constexpr TExportOptions exportFlag(TExportAllOptions o) { return 1 << int(o); }


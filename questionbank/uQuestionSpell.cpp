#include "questionbank/uQuestionSpell.h"

#include "platform/spell/SpellChecker.h"
#include "core/uDMMain.h"

#include <QCoreApplication>
#include <QPointer>

SpellChecker* SharedSpellChecker()
{
    static QPointer<SpellChecker> checker;
    static QString folder;
    // The dictionaries belong to a program folder; a new folder (a test's
    // own) gets a checker of its own. The old one lives on for the items that
    // hold it and goes with the application.
    if (!checker || folder != AppPath) {
        folder = AppPath;
        checker = new SpellChecker(QCoreApplication::instance());
        checker->load(AppFile(QStringLiteral("custom\\en_US.aff")), AppFile(QStringLiteral("custom\\en_US.dic")),
                      AppFile(QStringLiteral("custom\\User.dic")));
    }
    return checker;
}

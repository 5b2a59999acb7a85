#include "notes/uRvePaper.h"

#include "platform/richtext/RichEditor.h"

void UseActiveBorderPaper(RichEditor* rve)
{
    // The widget's own sheet wins over the skin's rules for editors.
    rve->setStyleSheet(QStringLiteral("QTextEdit { background: #b4b4b4; color: #000000; border: 1px solid #8c8c8c; "
                                      "selection-background-color: #2076da; selection-color: #ffffff; }"));
}

#include "notes/uRvePaper.h"

#include "platform/richtext/RichEditor.h"

#include <QPalette>
#include <QStyle>

void UseActiveBorderPaper(RichEditor* rve, bool flat)
{
    QPalette paper = rve->palette();
    paper.setColor(QPalette::Base, QColor(0xb4, 0xb4, 0xb4));
    paper.setColor(QPalette::Text, Qt::black);
    rve->setPalette(paper);
    rve->setProperty("paper", QStringLiteral("activeBorder"));
    rve->setProperty("flat", flat);
    // A sheet already applied has to see the properties, and the frame has
    // to take the border the sheet now gives.
    rve->style()->unpolish(rve);
    rve->style()->polish(rve);
    rve->setFrameShape(flat ? QFrame::NoFrame : rve->frameShape());
}

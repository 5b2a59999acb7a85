#include "notes/uRvePaper.h"

#include "platform/richtext/RichEditor.h"

#include <QPalette>
#include <QStyle>

void UseActiveBorderPaper(RichEditor* rve)
{
    QPalette paper = rve->palette();
    paper.setColor(QPalette::Base, QColor(0xb4, 0xb4, 0xb4));
    paper.setColor(QPalette::Text, Qt::black);
    rve->setPalette(paper);
    rve->setProperty("paper", QStringLiteral("activeBorder"));
    // A sheet already applied has to see the property.
    rve->style()->unpolish(rve);
    rve->style()->polish(rve);
}

/*
 * Reads the custom properties that rich-text formats carry from any QTextFormat.
 */
#include "platform/richtext/RtFormat.h"

namespace RtFormat {

int styleNo(const QTextFormat& format)
{
    // A missing property would read as 0, which is a real style number, so absence is reported as
    // -1.
    return format.hasProperty(StyleNo) ? format.intProperty(StyleNo) : -1;
}

int paraStyleNo(const QTextFormat& format)
{
    // A missing property reads as 0, which is paragraph style 0.
    return format.intProperty(ParaStyleNo);
}

QString itemName(const QTextFormat& format)
{
    return format.stringProperty(ItemName);
}

QString itemTag(const QTextFormat& format)
{
    return format.stringProperty(ItemTag);
}

bool isJump(const QTextFormat& format)
{
    return format.boolProperty(Jump);
}

bool isBreak(const QTextFormat& format)
{
    return format.objectType() == BreakObject;
}

} // namespace RtFormat

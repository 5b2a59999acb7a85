/*
 * Hands out one process-wide date-format backend, the desktop one unless another has been
 * installed.
 */
#include "platform/shell/SystemDateFormat.h"

namespace {

class DesktopDateFormat : public SystemDateFormat {
public:
    QString get() const override { return QStringLiteral("yyyy-MM-dd"); }
    // Takes the format and discards it.
    void set(const QString&) override { }
};

SystemDateFormat* g_backend = nullptr;

} // namespace

SystemDateFormat& systemDateFormat()
{
    static DesktopDateFormat desktop;
    return g_backend ? *g_backend : desktop;
}

void setSystemDateFormat(SystemDateFormat* backend)
{
    g_backend = backend;
}

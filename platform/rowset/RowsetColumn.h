#pragma once

#include "platform/error/UserError.h"

#include <QList>
#include <QString>

// One column of an XML rowset document (the persistence format of ADO
// recordsets): its name and the type its values are written in.
enum class RowsetType { String, Integer, Float, Binary };

struct RowsetColumn {
    QString name;
    RowsetType type = RowsetType::String;
    bool operator==(const RowsetColumn&) const = default;
};
using RowsetColumns = QList<RowsetColumn>;

// A rowset document that cannot be read or a value that cannot be written;
// the message says what and where.
class RowsetError : public UserError {
public:
    using UserError::UserError;
};

// The namespaces of the format.
namespace RowsetNs {
inline constexpr char Schema[] = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
inline constexpr char DataType[] = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
inline constexpr char Rowset[] = "urn:schemas-microsoft-com:rowset";
inline constexpr char Row[] = "#RowsetSchema";
}

// OID texts: parsing, the library's ordering, and the printed forms with their cache.
#include "snmp/library_internal.h"

#include <QHash>
#include <QSet>

#include <cstdlib>

namespace snmplib {
namespace internal {

OidVector oidVector(const oid* name, size_t length)
{
    if (!name)
        return OidVector();
    return OidVector(name, name + qMin<size_t>(length, MAX_OID_LEN));
}

namespace {

// Runs one of the library's sprint_realloc_* printers into a buffer of its own.
template <typename Printer>
QString printed(Printer print)
{
    size_t length = 256;
    size_t used = 0;
    u_char* buffer = static_cast<u_char*>(calloc(length, 1));
    if (!buffer)
        return QString();
    print(&buffer, &length, &used);
    const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(buffer), int(used));
    free(buffer);
    return text;
}

// Prints with the library's OID output format set to `format` for this call only.
template <typename Printer>
QString printedInFormat(int format, Printer print)
{
    const int saved = netsnmp_ds_get_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, qBound(1, format, oidFormCount));
    const QString text = printed(print);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT, saved);
    return text;
}

QString printName(const oid* name, size_t length, int format)
{
    if (!name || length == 0)
        return QString();
    return printedInFormat(format, [&](u_char** buffer, size_t* bufferLength, size_t* used) {
        sprint_realloc_objid(buffer, bufferLength, used, 1, name, length);
    });
}

QString printValue(const netsnmp_variable_list* var, int format)
{
    return printedInFormat(format, [&](u_char** buffer, size_t* bufferLength, size_t* used) {
        sprint_realloc_variable(buffer, bufferLength, used, 1, var->name, var->name_length, var);
    });
}

// Printed forms kept while the MIB tree stays as it is: a storm of traps repeats the same
// few names (sysUpTime.0, snmpTrapOID.0, ifIndex.N), most of them with the same value.
// Emptied whenever the MIB tree changes (a load, or a parse that loads a module); under
// the lock.
struct PrintedName {
    OidVector oid;  // shared with the records that keep this name
    OidForms name;
    // The value last printed under this name; what the library prints for a value depends
    // on the name, the type and the stored value.
    int valueType = -1;
    QByteArray storedValue;
    OidForms value;
};
QHash<OidVector, PrintedName> printedNames;
// Names that never repeat would fill the cache without end.
constexpr int maxPrintedNames = 10000;

PrintedName& printedName(const oid* name, size_t length)
{
    const OidVector key = oidVector(name, length);
    const auto found = printedNames.find(key);
    if (found != printedNames.end())
        return *found;
    if (printedNames.size() >= maxPrintedNames)
        printedNames.clear();
    PrintedName printed;
    printed.oid = key;
    for (int form = 0; form < oidFormCount; ++form)
        printed.name[form] = printName(name, length, form + 1);
    return *printedNames.insert(key, printed);
}

// The name in the four forms; the value too when it is an OBJECT IDENTIFIER, else once
// (the four texts then share one string). The binding keeps what they are printed from.
void printForms(const netsnmp_variable_list* var, TrapBinding* binding)
{
    PrintedName& printed = printedName(var->name, var->name_length);
    const QByteArray stored = var->val.string && var->val_len > 0
        ? QByteArray::fromRawData(reinterpret_cast<const char*>(var->val.string), int(var->val_len))
        : QByteArray();
    if (printed.valueType != var->type || printed.storedValue != stored) {
        const QString value = var->type == ASN_OBJECT_ID ? QString() : printValue(var, oidOutputFormat.load());
        for (int form = 0; form < oidFormCount; ++form)
            printed.value[form] = var->type == ASN_OBJECT_ID ? printValue(var, form + 1) : value;
        printed.valueType = var->type;
        printed.storedValue = QByteArray(stored.constData(), stored.size());
    }
    binding->oid = printed.oid;
    binding->type = printed.valueType;
    binding->storedValue = printed.storedValue;
    for (int form = 0; form < oidFormCount; ++form) {
        binding->name[form] = printed.name[form];
        binding->value[form] = printed.value[form];
    }
}

}  // namespace

TrapBinding printBinding(const netsnmp_variable_list* var)
{
    TrapBinding binding;
    printForms(var, &binding);
    return binding;
}

void forgetPrintedNames()
{
    printedNames.clear();
}

namespace {

// The binding's texts from what it keeps of the library's variable.
void printAgain(TrapBinding* binding)
{
    netsnmp_variable_list var;
    memset(&var, 0, sizeof(var));
    snmp_set_var_objid(&var, binding->oid.constData(), size_t(binding->oid.size()));
    snmp_set_var_typed_value(&var, u_char(binding->type),
                             reinterpret_cast<const u_char*>(binding->storedValue.constData()),
                             size_t(binding->storedValue.size()));
    printForms(&var, binding);
    snmp_free_var_internals(&var);
}

}  // namespace
}  // namespace internal

namespace {

// Modules named by the parses so far, under the lock.
QSet<QByteArray> namedModules;

}  // namespace

using internal::LibraryLock;
using internal::ensureLibrary;
using internal::oidVector;
using internal::printedName;

bool parseOid(const QString& text, OidVector* out)
{
    LibraryLock lock;
    ensureLibrary();
    const QByteArray bytes = text.toLocal8Bit();
    // "MODULE::name" loads MODULE from "mibs" when it is not loaded yet; only the first parse
    // that names a module can do so (the folder's index stays as it was at start-up).
    const int separator = bytes.indexOf("::");
    bool newModule = false;
    if (separator > 0) {
        const int known = namedModules.size();
        namedModules.insert(bytes.left(separator));
        newModule = namedModules.size() != known;
    }
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    const bool parsed = snmp_parse_oid(bytes.constData(), name, &length) != nullptr;
    if (newModule)
        internal::forgetPrintedNames();
    if (!parsed)
        return false;
    *out = oidVector(name, length);
    return true;
}

int compareOid(const OidVector& a, const OidVector& b)
{
    LibraryLock lock;
    return snmp_oid_compare(a.constData(), size_t(a.size()), b.constData(), size_t(b.size()));
}

OidForms printOidForms(const OidVector& name)
{
    LibraryLock lock;
    ensureLibrary();
    return printedName(name.constData(), size_t(name.size())).name;
}

void printAgain(const QList<TrapEntry*>& entries)
{
    LibraryLock lock;
    ensureLibrary();
    for (TrapEntry* entry : entries) {
        const OidForms& forms = printedName(entry->trapOid, size_t(entry->trapOidLen)).name;
        std::copy(forms.cbegin(), forms.cend(), entry->trapOidText);
        for (TrapBinding& binding : entry->bindings)
            internal::printAgain(&binding);
    }
}

QString hexString(const QByteArray& octets)
{
    if (octets.isEmpty())
        return QString();
    LibraryLock lock;
    return internal::printed([&](u_char** buffer, size_t* length, size_t* used) {
        sprint_realloc_hexstring(buffer, length, used, 1, reinterpret_cast<const u_char*>(octets.constData()),
                                 size_t(octets.size()));
    });
}

}  // namespace snmplib

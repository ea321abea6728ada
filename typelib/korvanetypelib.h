#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace korvane::typelib {

// The type library KORVANE: one table that describes the control's public interface
// (what a caller sees through the function table and through dispatch), from which
// both the textual description and the dispatch-by-DISPID table are made.

struct Param {
    const char* name;
    const char* type;  // the automation type: "short", "long", "BSTR", "VARIANT", ...
    bool byRef = false;
    bool optional = false;
};

enum class MemberKind { PropertyGet, PropertyLet, PropertySet, Method };

struct Member {
    std::int32_t dispid;
    MemberKind kind;
    const char* name;
    const char* type;          // property type, or the method's result ("" for none)
    std::vector<Param> params; // a let or set: its one parameter
    const char* helpText;      // nullptr: none
};

struct Event {
    std::int32_t dispid;
    const char* name;
    std::vector<Param> params;
    const char* helpText;  // nullptr: none
};

struct EnumValue {
    const char* name;
    std::int32_t value;
    const char* helpText;
};

struct Enumeration {
    const char* name;
    const char* uuid;
    std::vector<EnumValue> values;
};

struct Library {
    const char* name;
    const char* uuid;
    int majorVersion;
    int minorVersion;
    std::uint32_t lcid;
    bool control;
    const char* description;

    const char* className;
    const char* classUuid;
    const char* interfaceName;
    const char* interfaceUuid;
    const char* eventInterfaceName;
    const char* eventInterfaceUuid;

    // Members of the default interface in function-table order: each property's get,
    // then its let or set, in the order of the properties; then the methods.
    std::vector<Member> members;
    // Events by DISPID, 1 to 33.
    std::vector<Event> events;
    std::vector<Enumeration> enumerations;
};

// The one table.
const Library& korvaneLibrary();

// The library in the textual form of an interface definition.
QString describe();

// Registers the dispatch table of ctlZEVRAToolbarA with platform::dispatch, so that a
// live control is driven by DISPID: property get and put (objects by putref), method
// calls with by-reference arguments written back. Runs once; later calls do nothing.
// Recordsets and connections travel as RecordHandle objects inside the Variant.
void registerDispatch();

} // namespace korvane::typelib

#pragma once

#include <cstdint>

namespace ado {

enum CursorType : std::int32_t {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockType : std::int32_t {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum ObjectState : std::int32_t { adStateClosed = 0, adStateOpen = 1 };

inline constexpr std::int32_t adOptionUnspecified = -1;

// Field type codes.
enum DataType : std::int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

// Error numbers of the data objects (their low 16 bits, as the environment reports them).
inline constexpr std::int32_t errNoCurrentRecord = 3021;     // "Either BOF or EOF is True, ..."
inline constexpr std::int32_t errObjectClosed = 3704;        // "Operation is not allowed when the object is closed."
inline constexpr std::int32_t errObjectOpen = 3705;          // "Operation is not allowed when the object is open."
inline constexpr std::int32_t errItemNotFound = 3265;        // "Item cannot be found in the collection ..."
inline constexpr std::int32_t errIllegalOperation = 3219;    // "Operation is not allowed in this context."
inline constexpr std::int32_t errNoConnection = 3709;        // "The connection cannot be used to perform this operation. ..."
inline constexpr std::int32_t errProvider = -2147467259;     // provider error (0x80004005), with SQLite's message

} // namespace ado

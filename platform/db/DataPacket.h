#pragma once
// The client-dataset engine's own binary file format (described in docs/formats.md): fields and records
// in one compact, versioned, checksummed packet.
#include "platform/db/ChangeLog.h"

#include <QByteArray>

namespace brx::db {

// Why data is not a valid packet, as a phrase ("it is truncated"); the dataset names the source.
BRX_DECLARE_EXCEPTION(EDataPacketError, EDBClient)

struct TPacketField {
    String Name;
    TFieldType Type = ftUnknown;
    int Size = 0;
    bool Required = false;
};

// One change of a saved change log. Records are named by reference: 0 to R-1 the live records in the
// packet's order, R + i the record deleted by change i (its last change).
struct TPacketChange {
    static constexpr std::uint32_t NoRef = 0xFFFFFFFFu;
    TChangeKind Kind = TChangeKind::Insert;
    std::uint32_t Record = 0;
    std::vector<TCell> Prior;    // Modify, Delete
    std::uint32_t Next = NoRef;  // Delete: the record that followed it
};

struct TDataPacket {
    std::vector<TPacketField> Fields;
    std::vector<std::vector<TCell>> Rows;
    std::vector<TPacketChange> Changes;
};

// The log's changes by reference to the store's live records in natural order.
std::vector<TPacketChange> PacketChanges(const TRecordStore& Store, const TChangeLog& Log);
// Checks that changes read from a file form a log that can be undone: references in range, a deleted
// record's reference naming its delete, nothing after a delete, an insert only first. Raises
// EDataPacketError with the reason.
void CheckPacketChanges(const std::vector<TPacketChange>& Changes, std::size_t RowCount);
// Rebuilds a log over a store just loaded with the packet's rows (their ids 0 to R-1).
void LoadPacketChanges(const std::vector<TPacketChange>& Changes, TRecordStore& Store, TChangeLog& Log);

// The packet's checksum: CRC-32 as zlib and PNG compute it.
std::uint32_t PacketChecksum(const char* Data, std::size_t Size);

// The store's records in natural order, under the given field descriptions (one per store field); with a
// change log that holds changes, the packet is of version 2 and carries it.
QByteArray WriteDataPacket(const std::vector<TPacketField>& Fields, const TRecordStore& Store,
                           const TChangeLog* Log = nullptr);

// Reads and checks a whole packet from the start of Data; Consumed is its length. Anything that is not a
// well-formed packet raises EDataPacketError.
TDataPacket ReadDataPacket(const char* Data, std::size_t Size, std::size_t& Consumed);

} // namespace brx::db

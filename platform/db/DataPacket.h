#pragma once
// The client-dataset engine's own binary file format (described in docs/formats.md): fields and records
// in one compact, versioned, checksummed packet.
#include "platform/db/RecordStore.h"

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

struct TDataPacket {
    std::vector<TPacketField> Fields;
    std::vector<std::vector<TCell>> Rows;
};

// The packet's checksum: CRC-32 as zlib and PNG compute it.
std::uint32_t PacketChecksum(const char* Data, std::size_t Size);

// The store's records in natural order, under the given field descriptions (one per store field).
QByteArray WriteDataPacket(const std::vector<TPacketField>& Fields, const TRecordStore& Store);

// Reads and checks a whole packet from the start of Data; Consumed is its length. Anything that is not a
// well-formed packet raises EDataPacketError.
TDataPacket ReadDataPacket(const char* Data, std::size_t Size, std::size_t& Consumed);

} // namespace brx::db

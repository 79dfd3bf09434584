#pragma once
// The XML data packet of the client-dataset engine (docs/formats.md): the class library's DATAPACKET
// layout, with the change log in row states and a CHANGE_LOG parameter.
#include "platform/db/DataPacket.h"

namespace brx::db {

// Utf8: non-ASCII characters as UTF-8 (dfXMLUTF8), else as character references (dfXML).
QByteArray WriteXmlPacket(const std::vector<TPacketField>& Fields, const TRecordStore& Store,
                          const TChangeLog* Log, bool Utf8);
// Whether data starts as XML does (after an optional byte-order mark and blanks).
bool LooksLikeXmlPacket(const char* Data, std::size_t Size);
// Reads and checks a whole packet; anything else raises EDataPacketError.
TDataPacket ReadXmlPacket(const char* Data, std::size_t Size);

} // namespace brx::db

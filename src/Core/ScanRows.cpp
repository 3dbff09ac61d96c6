/*
 * Builds a random version 4 UUID from 128 bits drawn in one call to Qt's global generator, setting
 * the version and variant bits by hand.
 */
#include "Core/ScanRows.h"

#include <QRandomGenerator>

namespace ScanSupport {

QUuid newId()
{
    quint64 bits[2];
    QRandomGenerator::global()->fillRange(bits);
    QUuid id;
    id.data1 = uint(bits[0] >> 32);
    id.data2 = ushort(bits[0] >> 16);
    id.data3 = ushort((bits[0] & 0x0FFF) | 0x4000); // version 4
    for (int i = 0; i < 8; ++i)
        id.data4[i] = uchar(bits[1] >> (8 * i));
    id.data4[0] = uchar((id.data4[0] & 0x3F) | 0x80); // RFC 4122 variant
    return id;
}

} // namespace ScanSupport

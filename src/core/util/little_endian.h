#pragma once
// The little-endian field helpers (files/little_endian.h), with Qt's
// byte-order functions beside them for the readers that use both.

#include "files/little_endian.h"

#include <QByteArray>
#include <QtEndian>

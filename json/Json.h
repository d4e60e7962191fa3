// The JSON layer in one include: options, errors, DateTime, writer, reader, codec, record macro, host records.
#pragma once

#include "json/BraskJsonOptions.h"
#include "json/Catalogue.h"
#include "json/Codec.h"
#include "json/DateTime.h"
#include "json/HostRecords.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"
#include "json/Record.h"

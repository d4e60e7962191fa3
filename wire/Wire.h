// Every application record, list type, enumeration and record helper in one include.
#pragma once

#include "wire/Contracts.h"
#include "wire/Records.h"
#include "wire/WireCatalogue.h"
#include "wire/contracts/ExportEnums.h"
#include "wire/contracts/FieldTemplateText.h"
#include "wire/contracts/FrontMatterType.h"
#include "wire/contracts/LocationMapEnums.h"
#include "wire/contracts/WorldItemEnums.h"
#include "wire/records/MapPointText.h"

// Finding resources of a module by kind and by name (without regard to case) or number.
#pragma once

#include "platform/resource_data.h"
#include "platform/types.h"

// Null when the module, the kind or the entry does not exist.
const ResourceEntry* FindResourceByName(ModuleHandle module, ResourceKind kind, const char* name);
const ResourceEntry* FindResourceById(ModuleHandle module, ResourceKind kind, int id);

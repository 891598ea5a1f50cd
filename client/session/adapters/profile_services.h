#pragma once

// The profile-side services the client state holds: the profile store and
// the corporate configuration (CorporateConfig, kept by OstrelCorp).

#include "client/profiles/ostrel_corp.h"
#include "client/profiles/profile_store.h"

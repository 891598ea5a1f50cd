#pragma once

// The profile-side services the client state holds: the profile store and
// the corporate configuration (CorporateConfig, kept by OstrelCorp).

#include "client/profiles/corporate/ostrel_corp.h"
#include "client/profiles/store/profile_store.h"

#pragma once

#include "services/ApiConfig.h"
#include "support/FakeBackend.h"
#include "support/TestEnv.h"

// A test whose backend calls go to `backend`, a fake server on 127.0.0.1,
// in a folder of its own. A fixture that needs more set-up calls these first.
class BackendTest : public EnvTest
{
protected:
    void SetUp() override { ApiConfig::setBaseUrlOverride(backend.baseUrl()); }
    void TearDown() override { ApiConfig::setBaseUrlOverride({}); }

    FakeBackend backend;
};

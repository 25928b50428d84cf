/*
 * Holds the process-wide secret store pointer, which stays null until setSecretStore installs one,
 * and owns nothing.
 */
#include "secretstore.h"

namespace bw {

namespace {
SecretStore *g_store = nullptr;
}

SecretStore::~SecretStore() = default;

void setSecretStore(SecretStore *store)
{
    g_store = store;
}

SecretStore *secretStore()
{
    return g_store;
}

} // namespace bw

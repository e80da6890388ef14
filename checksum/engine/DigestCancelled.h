#pragma once

// Thrown by a yield to abandon a running digest (its window was closed or cleared). It is not a failure:
// the digest routines release what they hold and let it pass unchanged.
struct DigestCancelled {};

/*
 * Lifts the soft limit of open descriptors to the hard limit, and reads the soft limit, reporting
 * an unlimited one as the largest unsigned long.
 */
#include "Core/Files/DescriptorLimit.h"

#include <sys/resource.h>

void raiseDescriptorLimit()
{
    struct rlimit limit {};
    // Nothing to do when the soft limit already equals the hard one.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit); // nothing is lost when it stays where it was
}

unsigned long descriptorLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return limit.rlim_cur == RLIM_INFINITY ? ~0UL : static_cast<unsigned long>(limit.rlim_cur);
}

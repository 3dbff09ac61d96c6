#pragma once

// Raises the process's soft limit of open descriptors to its hard limit, so that deep trees and
// many files at once have room (the usual soft limit is 1,024). Called once at start.
void raiseDescriptorLimit();

// How many descriptors the process may have open (its soft limit; 1,024 when unknown).
unsigned long descriptorLimit();

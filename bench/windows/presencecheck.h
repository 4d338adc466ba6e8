#pragma once

// What the start-up check for PowerPoint costs by itself on Windows: its
// automation object created by its identifier and let go of at once, as
// plainly as COM allows, on the calling thread. False when it could not be
// created. For the start-up benchmark's anchor.
bool CreateAndReleasePowerPoint();

// ImageMagick started once, with the kit's coder policy and limits, for the kit's writers too.
#pragma once

void StartImagingKit();

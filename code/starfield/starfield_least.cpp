#include "starfield/starfield.h"

int Nmodel_instance_num = -1;
TQX_vector<star> Stars;
TQX_vector<star> Stars_XRBuffer;



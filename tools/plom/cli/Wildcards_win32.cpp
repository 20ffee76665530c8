// plom.exe expands wildcards in its arguments as Windows programs do, since
// cmd.exe passes "*.plom" on as it is: the C runtime's start-up reads this
// switch (the library's own default is off).
int _dowildcard = -1;

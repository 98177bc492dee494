// The version record of ksGridPlugin.so (read by KsReadFileVersion).
__attribute__((used)) static const char ksGridVersionRecord[] = "\x01KSVERREC\x02" "2.2.0.19" "\x03";

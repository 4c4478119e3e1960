# Starts the blue strategy engine instance. The console runs this script with
# /bin/sh in the Team folder and keeps its output in the capture file there.
settings=Tacticor_blue.xml
[ -f "$settings" ] || settings=Tacticor_Blue.xml
exec ../bin/Tacticor-SSL "$settings"

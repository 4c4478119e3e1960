# Starts the yellow strategy engine instance. The console runs this script with
# /bin/sh in the Team folder and keeps its output in the capture file there.
settings=Tacticor_yellow.xml
[ -f "$settings" ] || settings=Tacticor_Yellow.xml
exec ../bin/Tacticor-SSL "$settings"

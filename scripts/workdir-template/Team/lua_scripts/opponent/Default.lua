--Balanced package shipped with the demo
gOppoConfig = {
	BackDef			= {"BackDef1"},
	BackKick			= {"BackKick1"},
	CornerDef			= {"CornerDef1"},
	CornerKick			= {"CornerKick1"},
	FrontDef			= {"FrontDef1"},
	FrontKick			= {"FrontKick1"},
	KickOff			= {"KickOff1"},
	KickOffDef			= {"KickOffDef1"},
	MiddleDef			= {"MiddleDef1"},
	MiddleKick			= {"MiddleKick1"},
	NormalPlay			= {"NormalPlayDefend"},
	PenaltyDef			= {"PenaltyDef1"},
	PenaltyKick			= {"PenaltyKick1"},
	GameStop			= {"Ref_Stop"},
	PlaceBall			= {"PlaceBall1"},
	PlaceBallDef			= {"PlaceBallDef1"}
}
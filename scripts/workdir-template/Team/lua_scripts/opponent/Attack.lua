--Attacking package: two variants per set piece
--NormalPlay runs the fast break
gOppoConfig = {
	BackDef			= {"BackDef1","BackDef2"},
	BackKick			= {"BackKick1","BackKick2"},
	CornerDef			= {"CornerDef1","CornerDef2"},
	CornerKick			= {"CornerKick1","CornerKick2"},
	FrontDef			= {"FrontDef1","FrontDef2"},
	FrontKick			= {"FrontKick1","FrontKick2"},
	KickOff			= {"KickOff1","KickOff2"},
	KickOffDef			= {"KickOffDef1","KickOffDef2"},
	MiddleDef			= {"MiddleDef1","MiddleDef2"},
	MiddleKick			= {"MiddleKick1","MiddleKick2"},
	NormalPlay			= {"NormalPlayAttack1"},
	PenaltyDef			= {"PenaltyDef1","PenaltyDef2"},
	PenaltyKick			= {"PenaltyKick1","PenaltyKick2"},
	GameStop			= {"Ref_Stop","Ref_Stop2"},
	PlaceBall			= {"PlaceBall1","PlaceBall2"},
	PlaceBallDef			= {"PlaceBallDef1"}
}
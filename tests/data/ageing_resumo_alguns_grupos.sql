 select p.Terceiro,Fornec.NOME as Nome,
 coalesce((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=0
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-30  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ) ,0) as NV30  ,
 coalesce((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-31
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-60  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ) ,0) as NV30a60  ,
 coalesce((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-61
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-90  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ) ,0) as NV60a90  ,
 coalesce((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-91
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-180  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ) ,0) as NV90a180  ,
 coalesce ((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-181 
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ),0) as NV180 ,
 coalesce((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>0
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=30  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ) ,0) as V30  ,
 coalesce ((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=31
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=60 
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ),0) as V30a60,
 coalesce ((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=61
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=90 
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ),0) as V60a90,
 coalesce ((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=91
 and datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=180 
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ),0) as V90a180,
 coalesce ((select sum((ABS(p1.TPTERC - p1.debcred) * 2 - 1)*p1.VlPENESC) as Valor
 from Pendente as p1
 where datediff (day,p1.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>180  
 and p1.TERCEIRO=p.TERCEIRO
 and p1.TPTERC=1
 and p1.VLTIT=0 
 and (p1.TpCNT=1  or p1.TpCNT=3  )  ),0) as V180 
 FROM            PENDENTE AS p
 INNER JOIN Fornec ON fornec.CODIGO = p.TERCEIRO 
 Left Outer Join Grupos_Empresa as g ON g.Codigo=Fornec.Grupo_Empresa
 WHERE p.TPTERC=1
 and p.TERCEIRO>='A'
 and p.TERCEIRO<='O''Brien'
 and p.VLPENESC<>0
 and p.VLTIT=0 
 and (p.TpCNT=1  or p.TpCNT=3  ) 
 and (Fornec.Grupo_Empresa='G1'  or Fornec.Grupo_Empresa='O''K'  ) 
 group by Fornec.NOME,p.TERCEIRO 
 Order by p.Terceiro

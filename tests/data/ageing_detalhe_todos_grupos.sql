 select p.Terceiro,Fornec.NOME as Nome,   p.TpDoc+'/'+CAST(p.SERIE as nvarchar) + '/' + CAST(p.NNUMDOC as nvarchar) as IdDoc,p.DataDoc As Data,p.DataVenc ,
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=0
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-30 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as nv30, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-31
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-60 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as NV30a60, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-61
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-90 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as NV60a90, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-91
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=-180 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as NV90a180, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=-181  then  ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as NV180, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>0
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=30 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as V30, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=31
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=60 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as V30a60, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=61
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=90 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as V60a90, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=91
 and datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))<=180 then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as V90a180, 
 sum( Case When datediff (day,p.DataVenc ,CONVERT(DATETIME, '2024-01-31 00:00:00', 102))>=181  then ((ABS(p.TPTERC - p.debcred) * 2 - 1)*p.VlPENESC) else 0 end ) as V180 
 FROM            PENDENTE AS p
 INNER JOIN Fornec ON fornec.CODIGO = p.TERCEIRO 
 Left Outer Join Grupos_Empresa as g ON g.Codigo=Fornec.Grupo_Empresa
 WHERE p.TPTERC=1
 and p.TERCEIRO>='A'
 and p.TERCEIRO<='O''Brien'
 and p.VLPENESC<>0
 and p.VLTIT=0 
 and (p.TpCNT=1  or p.TpCNT=3  ) 
 group by Fornec.NOME,p.TERCEIRO,p.TpDoc+'/'+CAST(p.SERIE as nvarchar) + '/' + CAST(p.NNUMDOC as nvarchar),p.DataDoc,p.DataVenc 
 Order by p.Terceiro
